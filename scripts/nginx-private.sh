# Sourced by the scripts that run a private nginx (no root, nothing outside its folder): prints the
# head of its nginx.conf up to the open http block, every file it writes kept in one folder.
#   nginx_private_head DIR WORKERS CONNECTIONS
nginx_private_head() {
  cat <<CONF
worker_processes $2;
daemon off;
pid $1/nginx.pid;
error_log $1/nginx-error.log warn;
events { worker_connections $3; }
http {
  access_log off;
  client_body_temp_path $1/nginx-body;
  proxy_temp_path $1/nginx-proxy;
  fastcgi_temp_path $1/nginx-fastcgi;
  uwsgi_temp_path $1/nginx-uwsgi;
  scgi_temp_path $1/nginx-scgi;
CONF
}
